// tallyfox: type=902 total=12 code=8 comment=4 mixed=1 blank=1
module Program

(* Block comment
   over two lines *)
let greet name = sprintf "Hello, %s // not a comment" name
let raw = """C:\dir "quoted" (* text *)"""
let c = '\'' // quote
let mult = List.fold ( * ) 1 [1; 2; 3]
let product = List.reduce (*) [1; 2; 3]
[<EntryPoint>]
let main _ = printfn "%s" (greet "F#"); 0
