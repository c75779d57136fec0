# Tests that measure against the wall clock: ctest runs each of them with no other test beside it.
set_tests_properties(SoundRunTest.TheRealMixHasSoundJustAfterEachCueAndNoneWhenMuted PROPERTIES RUN_SERIAL TRUE)
