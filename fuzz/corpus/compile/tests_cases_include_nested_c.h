
resource(3) 3;
resource(4) }
