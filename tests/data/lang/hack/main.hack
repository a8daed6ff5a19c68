// tallyfox: type=509 total=9 code=6 comment=4 mixed=1 blank=0
<<__EntryPoint>>
function main(): void { # entry
  /* block
     comment */
  $s = "It's // fine \"x\"";
  $t = 'say "#hi"';
  echo $s.$t."\n";
}
