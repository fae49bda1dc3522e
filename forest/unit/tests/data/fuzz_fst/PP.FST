;
+
6
LHC_KOD
ODD
DIL
POR
PSK
LHC_NAZ
4
123456;1;A;1;1;ést¡
123456;1;A;1;2;
123456;2;;;;x
123456;  3;B;2;1;dlouh 
