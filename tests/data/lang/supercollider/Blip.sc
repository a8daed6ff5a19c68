// tallyfox: type=2706 total=8 code=5 comment=4 mixed=1 blank=0
Blip {
	*play { |freq = 440|
		/* a short
		   tone */
		^{ SinOsc.ar(freq) * EnvGen.kr(Env.perc) }.play; // once
	}
}
