// tallyfox: type=424 total=4 code=3 comment=2 mixed=1 blank=0
import ballerina/io;
public function main() { io:println("a \"b\""); } // main
string s = string `x // y`;
