#include <csignal>
#include <iostream>

#include "BatchOptions.h"
#include "BatchRunner.h"

int main(int argc, char** argv) {
  // a file-size limit must end in "disk full", not kill the tool
  std::signal(SIGXFSZ, SIG_IGN);
  const hystrel::ParsedCommandLine parsed =
      hystrel::ParseCommandLine(argc, argv, std::cout, std::cerr);
  if (!parsed.Options) return parsed.ExitStatus;
  return hystrel::RunBatch(*parsed.Options, std::cout, std::cerr);
}
