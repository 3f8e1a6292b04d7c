/* Defines a one-parameter macro that expands to its argument alone. */
#define F(a) a
