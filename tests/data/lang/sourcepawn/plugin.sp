// tallyfox: type=2407 total=7 code=4 comment=4 mixed=1 blank=0
#include <sourcemod>
/* Block
   comment */
public Plugin myinfo = { name = "Demo // plugin \"x\"" };
public void OnPluginStart() { PrintToServer("Hi"); } // start
char c = '\'';
