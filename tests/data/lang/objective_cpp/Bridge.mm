// tallyfox: type=205 total=9 code=5 comment=4 mixed=1 blank=1
#import <Foundation/Foundation.h>
#include <vector>

/* Bridges the C++ model
   to Cocoa. */
static NSString *kName = @"bridge // name";
static const char *kRaw = R"(raw "text" /* here */)";
std::vector<char> quotes{'\'', '"'}; // both quotes
