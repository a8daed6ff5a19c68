-- tallyfox: type=2201 total=15 code=11 comment=4 mixed=1 blank=1
library ieee;
use ieee.std_logic_1164.all;

entity counter is
  port (clk : in std_logic; q : out std_logic_vector(3 downto 0));
end entity;
/* VHDL-2008
   block comment */
architecture rtl of counter is
  constant MSG : string := "not -- a comment";
  signal s : std_logic := '0'; -- reset value
begin
  q <= (others => '0') when clk'event else "1010";
end architecture;
