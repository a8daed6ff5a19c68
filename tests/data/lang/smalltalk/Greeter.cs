"tallyfox: type=1405 total=12 code=9 comment=3 mixed=1 blank=1 "
'From Squeak6.0 of 5 July 2022 [latest update: #22104] on 1 May 2023 at 10:00:00 am'!
Object subclass: #Greeter
	instanceVariableNames: 'name'
	classVariableNames: ''
	poolDictionaries: ''
	category: 'Demo'!

!Greeter methodsFor: 'greeting' stamp: 'ab 5/1/2023 10:00'!
greet
	"Answer a greeting."
	^ 'Hello, ', name "who" ! !
