/* A module with no code of interest: the stand-in host copies it and writes
   a version resource into the copy, to pose as a Vorn of another version. */
int vornVersionStubMarker = 1;
