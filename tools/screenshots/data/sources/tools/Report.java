// Prints a short report.
package tools;

public class Report {
    /**
     * Entry point.
     */
    public static void main(String[] args) {
        System.out.println("report"); // one line

    }
}
