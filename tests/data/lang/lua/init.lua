-- tallyfox: type=507 total=87 code=10 comment=77 mixed=1 blank=1
local M = {}

--[[ Block comment

]]
--[=[ Level one
]=]
--[==[ Level two ]==]
local s = "not -- a comment"
local t = 'it\'s'
local long = [[
-- inside a long string
]]
local l1 = [=[ a ]] b ]=]
local l2 = [==[ x ]==]
function M.f() return 1 end -- trailing
return M
-- comment
--	comment
--0comment
--1comment
--2comment
--3comment
--4comment
--5comment
--6comment
--7comment
--8comment
--9comment
--!comment
--"comment
--#comment
--$comment
--%comment
--&comment
--'comment
--(comment
--)comment
--*comment
--+comment
--,comment
---comment
--.comment
--/comment
--:comment
--;comment
--<comment
--=comment
-->comment
--?comment
--@comment
--\comment
--]comment
--^comment
--_comment
--`comment
--{comment
--|comment
--}comment
--~comment
--acomment
--Bcomment
--ccomment
--Dcomment
--ecomment
--Fcomment
--gcomment
--Hcomment
--icomment
--Jcomment
--kcomment
--Lcomment
--mcomment
--Ncomment
--ocomment
--Pcomment
--qcomment
--Rcomment
--scomment
--Tcomment
--ucomment
--Vcomment
--wcomment
--Xcomment
--ycomment
--Zcomment
