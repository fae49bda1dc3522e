namespace pluvo { int placeholder() { return 0; } }
