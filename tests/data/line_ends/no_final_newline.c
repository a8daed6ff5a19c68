int a;
// no line end