// tallyfox: type=901 total=19 code=13 comment=6 mixed=1 blank=1
using System;

namespace Demo
{
    /// <summary>Entry point.</summary>
    internal static class Program
    {
        /* Block

           comment */
        private static void Main()
        {
            var path = "C:\\temp\\";
            char q = '\''; // quote
            Console.WriteLine($"Path: {path} // not a comment");
        }
    }
}
