// tallyfox: type=412 total=10 code=7 comment=4 mixed=1 blank=0
package {
  import flash.display.Sprite;
  /* The document class
     of the movie. */
  public class Main extends Sprite {
    private var url:String = "http://example.com"; // home
    private var tip:String = 'Don\'t /* */ click';
  }
}
