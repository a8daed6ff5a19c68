{* tallyfox: type=1911 total=8 code=5 comment=3 mixed=0 blank=0 *}
<h1>{$title}</h1>
{if $user}
  <p>Hello {$user.name}</p>
{/if}
{* a list
   of items *}
{foreach $items as $item}<li>{$item}</li>{/foreach}
