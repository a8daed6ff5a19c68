(* tallyfox: type=1002 total=8 code=5 comment=4 mixed=1 blank=0 *)
let greet name =
  Printf.printf "Hello, %s (* not a comment *)\n" name
(* Block
   comment *)
let quoted = {|raw "text" (* kept *)|}
let c = '\'' (* quote *)
let () = greet "OCaml"
