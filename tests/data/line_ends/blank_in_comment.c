int a; /* 

 */

