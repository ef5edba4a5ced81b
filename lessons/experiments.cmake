# The notes' experiments, in their order: each is NAME.change here.
set(experiments turn-first door-about-its-centre fixed-aspect wide-lens near-plane
  print-matrix push-without-pop stack-overflow projection-selected integer-aspect)
