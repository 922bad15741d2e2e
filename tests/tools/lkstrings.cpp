// A program that only carries string tables in several languages, for the
// tests of the built-in lookup order; run, it does nothing.
int main() { return 0; }
