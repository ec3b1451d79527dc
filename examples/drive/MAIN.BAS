' MAIN.BAS - a small stock-keeping program, to browse with Korvex.
' Press Alt+F2 in the editor to pop Korvex up over it.
$INCLUDE "UTILS.H"
$INCLUDE "STOCK.INC"
$INCLUDE "REPORT.INC"
$INCLUDE "OLDCODE.INC"

DECLARE SUB ShowItem (item AS STRING, count AS INTEGER)
DECLARE FUNCTION Total% (counts() AS INTEGER)

DEF FNTwice (x) = x * 2
DEF FNPercent (part, whole) = part * 100 / whole

DIM SHARED names(1 TO 20) AS STRING, counts(1 TO 20) AS INTEGER
CALL LoadDefaults
CALL MainMenu
END

SUB LoadDefaults
  names(1) = "bolts": counts(1) = 40
  names(2) = "nuts": counts(2) = 75
  names(3) = "washers": counts(3) = 12
END SUB

SUB MainMenu
  DO
    CALL DrawMenu
    k$ = INKEY$
    SELECT CASE k$
      CASE "1": CALL ListItems
      CASE "2": CALL AddItem
      CASE "3": CALL RemoveItem
      CASE "4": CALL PrintReport
    END SELECT
  LOOP UNTIL k$ = CHR$(27)
END SUB

SUB DrawMenu
  CLS
  PRINT "1 List  2 Add  3 Remove  4 Report  Esc Quit"
END SUB

SUB ListItems
  LOCAL i AS INTEGER
  FOR i = 1 TO UBOUND(names)
    IF LEN(names(i)) THEN CALL ShowItem(names(i), counts(i))
  NEXT i
END SUB

SUB ShowItem (item AS STRING, count AS INTEGER)
  PRINT LEFT$(item + SPACE$(20), 20); count
END SUB

SUB AddItem
  LOCAL slot AS INTEGER
  slot = FreeSlot%
  IF slot = 0 THEN CALL Warn("The list is full.") : EXIT SUB
  INPUT "Name"; names(slot)
  INPUT "Count"; counts(slot)
END SUB

SUB RemoveItem
  LOCAL slot AS INTEGER
  INPUT "Number"; slot
  IF slot < 1 OR slot > UBOUND(names) THEN CALL Warn("No such item.") : EXIT SUB
  names(slot) = "": counts(slot) = 0
END SUB

SUB Warn (message AS STRING) STATIC
  BEEP
  PRINT message
END SUB

FUNCTION FreeSlot%
  LOCAL i AS INTEGER
  FOR i = 1 TO UBOUND(names)
    IF LEN(names(i)) = 0 THEN FreeSlot% = i : EXIT FUNCTION
  NEXT i
  FreeSlot% = 0
END FUNCTION

FUNCTION Total% (counts() AS INTEGER)
  LOCAL i AS INTEGER, sum AS INTEGER
  FOR i = LBOUND(counts) TO UBOUND(counts)
    sum = sum + counts(i)
  NEXT i
  Total% = sum
END FUNCTION

FUNCTION Largest% (counts() AS INTEGER) PRIVATE
  LOCAL i AS INTEGER, best AS INTEGER
  FOR i = LBOUND(counts) TO UBOUND(counts)
    IF counts(i) > counts(best) THEN best = i
  NEXT i
  Largest% = best
END FUNCTION

FUNCTION ItemName$ (slot AS INTEGER)
  ItemName$ = names(slot)
END FUNCTION

SUB SortItems SHARED
  LOCAL i AS INTEGER, j AS INTEGER
  FOR i = 1 TO UBOUND(names) - 1
    FOR j = i + 1 TO UBOUND(names)
      IF names(j) < names(i) THEN SWAP names(i), names(j) : SWAP counts(i), counts(j)
    NEXT j
  NEXT i
END SUB

SUB SaveList (file AS STRING, _
              append AS INTEGER)
  LOCAL i AS INTEGER
  IF append THEN OPEN file FOR APPEND AS #1 ELSE OPEN file FOR OUTPUT AS #1
  FOR i = 1 TO UBOUND(names)
    IF LEN(names(i)) THEN PRINT #1, names(i); ","; counts(i)
  NEXT i
  CLOSE #1
END SUB
