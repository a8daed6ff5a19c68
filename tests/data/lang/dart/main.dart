// tallyfox: type=410 total=15 code=10 comment=5 mixed=1 blank=1
import 'dart:io';

/// Prints a greeting.
void main() {
  /* block
     comment */
  var single = 'It\'s // fine';
  var double = "Say \"hi\" /* not */";
  var multi = '''
Multi-line // text
''';
  var doc = """Doc"""; // triple double
  print('$single $double $multi $doc');
}
