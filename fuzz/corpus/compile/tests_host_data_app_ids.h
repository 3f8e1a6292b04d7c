// Resource ids shared by the scripts of the example.
enum {
	R_Greeting = 1,
	R_Answer
};
