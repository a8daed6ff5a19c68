//* tallyfox: type=1606 total=5 code=3 comment=2 mixed=0 blank=0
//JOB1     JOB (ACCT),'DEMO',CLASS=A
//* Run the program
//STEP1    EXEC PGM=HELLO
//SYSOUT   DD SYSOUT=*
