// A library that loads but exports neither function of the product's
// libraries, for the tests of a missing export.
extern "C" __attribute__((visibility("default"))) int vexorin_standin_unrelated(void) { return 7; }
