// The program of a link check: the library it links whole is the point.
int main() { return 0; }
