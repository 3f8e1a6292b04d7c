/* One complete resource statement, id 1, followed by blank lines. */
resource(1) 1;


