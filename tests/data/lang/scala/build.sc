// tallyfox: type=303 total=8 code=4 comment=4 mixed=1 blank=1
import mill._, scalalib._

/* The build
   of the app */
object app extends ScalaModule {
  def scalaVersion = "3.3.1" // current
}
