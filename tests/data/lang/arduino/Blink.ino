// tallyfox: type=206 total=16 code=10 comment=5 mixed=1 blank=2
/*
  Blink the built-in LED.
*/
const int kDelay = 1'000;

void setup() {
  pinMode(LED_BUILTIN, OUTPUT); // pin 13 on most boards
}

void loop() {
  Serial.println("Blink // on");
  Serial.println(R"(raw "text")");
  char c = '\n';
  delay(kDelay);
}
