// tallyfox: type=411 total=9 code=6 comment=4 mixed=1 blank=0
class Main {
  /* Entry
     point */
  static function main() {
    trace("Hello // world"); // greet
    var s = 'It\'s $name /* not */';
  }
}
