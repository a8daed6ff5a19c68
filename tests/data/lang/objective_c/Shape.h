// tallyfox: type=204 total=12 code=7 comment=5 mixed=1 blank=1
#import <Foundation/Foundation.h>

/* A shape that knows its name
   and its area. */
@interface Shape : NSObject
@property (nonatomic, copy) NSString *name; // shown in lists
@property (nonatomic) double area;
// Made by the factory only.
- (instancetype)initWithName:(NSString *)name;
+ (NSUInteger)count;
@end
