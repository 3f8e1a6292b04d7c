/* Gives resource 201 three bytes of hex data: 01 02 FF. */
resource(201, "leaf") $"0102FF";
