Hospodarske soubory
3
KOD
NAZEV
POZN
;
3
1;a;x
2;b
3;c;d
