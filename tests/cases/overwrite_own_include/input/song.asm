 o4 c4 e8 g8
