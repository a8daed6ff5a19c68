// tallyfox: type=301 total=18 code=11 comment=7 mixed=2 blank=2
package demo;

/**
 * Greets people.

 */
public final class Greeter {
    private static final String URL = "http://example.com/*path*/";
    private static final char QUOTE = '"'; // a double quote
    private static final String BLOCK = """
        Text block with "quotes" and // slashes
        """;

    public String greet(String name) { /* simple */
        return "Hello, \"" + name + "\"";
    }
}
