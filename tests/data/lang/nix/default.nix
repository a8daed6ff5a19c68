# tallyfox: type=1213 total=12 code=8 comment=4 mixed=1 blank=1
{ pkgs ? import <nixpkgs> {} }:

/* Block
   comment */
pkgs.stdenv.mkDerivation {
  name = "demo"; # the name
  buildPhase = ''
    echo "# not a comment"
  '';
  msg = "say \"hi\" # no";
}
