# tallyfox: type=805 total=9 code=7 comment=2 mixed=1 blank=1
.class public Lcom/example/Main;
.super Ljava/lang/Object;

.method public static main([Ljava/lang/String;)V
    const-string v0, "Hello # world \"x\"" # the text
    const/16 v1, '\''
    return-void
.end method
