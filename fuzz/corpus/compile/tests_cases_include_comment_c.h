resource(2) 2;
/* open
