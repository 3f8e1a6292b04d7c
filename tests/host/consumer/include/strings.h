/* Defines a single string resource, id 1, named greeting, holding Hello. */
resource(1, "greeting") "Hello";
