' APP.BAS - a small inventory program to browse with Korvex.
$INCLUDE "STOCK.INC"

DECLARE SUB ShowItem (item AS STRING, count AS INTEGER)
DECLARE FUNCTION Total% (counts() AS INTEGER)

DEF FNTwice (x) = x * 2

DIM counts(1 TO 3) AS INTEGER
counts(1) = 4: counts(2) = 7: counts(3) = 1
CALL ShowItem("bolts", counts(1))
PRINT "Total:"; Total%(counts())
END

SUB ShowItem (item AS STRING, count AS INTEGER)
  PRINT item; " x"; count
END SUB

FUNCTION Total% (counts() AS INTEGER)
  LOCAL i AS INTEGER, sum AS INTEGER
  FOR i = LBOUND(counts) TO UBOUND(counts)
    sum = sum + counts(i)
  NEXT i
  Total% = sum
END FUNCTION
