' UTILS.H - declarations of a small library of helpers.
DECLARE FUNCTION Trim$ (text AS STRING)
DECLARE SUB Pause (seconds AS SINGLE)
