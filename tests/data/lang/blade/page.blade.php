{{-- tallyfox: type=1916 total=6 code=2 comment=4 mixed=0 blank=0 --}}
@extends('layouts.app')
{{-- Block
     comment --}}
<!-- HTML comment -->
<h1>{{ $title }}</h1>
