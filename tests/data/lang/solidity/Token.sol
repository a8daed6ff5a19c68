// tallyfox: type=2501 total=9 code=5 comment=4 mixed=1 blank=1
pragma solidity ^0.8.20;

/* Block
   comment */
contract Token {
    string public name = "Demo // token"; // the name
    string public symbol = 'D\'T';
}
