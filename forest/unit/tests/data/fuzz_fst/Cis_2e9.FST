Druhy
2
KOD
NAZEV
;
2000000000
1;smrk
2;buk
