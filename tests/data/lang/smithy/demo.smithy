// tallyfox: type=1511 total=11 code=9 comment=2 mixed=1 blank=1
$version: "2"
namespace demo

structure Person { name: String } // a person
@documentation("""
  // inside
  """)
string Note
@pattern("^[a-z]+\"$")
string Name
