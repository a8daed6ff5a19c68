// tallyfox: type=903 total=12 code=9 comment=4 mixed=1 blank=0
.assembly Hello {}
/* Entry
   point */
.method static void Main() cil managed
{
    .entrypoint
    ldstr "Hello // \"IL\"" // the text
    call void [mscorlib]System.Console::WriteLine(string)
    ret
}
.custom instance void Attr::.ctor(string) = ( 'x' )
