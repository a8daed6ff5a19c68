// c
int a;
