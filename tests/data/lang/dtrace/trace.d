/* tallyfox: type=217 total=7 code=4 comment=3 mixed=1 blank=1 */
syscall::open:entry
{
  printf("%s \"%s\"\n", execname, copyinstr(arg0)); // who
}

// done
