// tallyfox: type=204 total=12 code=8 comment=4 mixed=1 blank=1
#import "AppDelegate.h"

@implementation AppDelegate
/* Called once the app has launched.
   Nothing else to do. */
- (void)applicationDidFinishLaunching:(NSNotification *)note {
    NSLog(@"Launched: %@ // done", note); // log it
    unichar c = '@';
    NSLog(@"tab\t\"done\"");
}
@end
