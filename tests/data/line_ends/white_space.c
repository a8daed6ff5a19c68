int a;
 	 


  	