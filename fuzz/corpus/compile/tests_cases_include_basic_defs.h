resource(2) 2;
resource(4) "x
