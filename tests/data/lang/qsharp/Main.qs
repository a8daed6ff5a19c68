// tallyfox: type=909 total=4 code=3 comment=2 mixed=1 blank=0
namespace Demo {
    operation Main() : Unit { Message("a \"b\""); } // greet
}
