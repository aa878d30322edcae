// Anchor of the programs' precompiled header: a program links only with a main.
int main() { return 0; }
