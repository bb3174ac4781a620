"""Making the weights: the pipeline, the positions' labels, the game farm and
the game-driven tuner, with the speed checks of the farm and the tuner."""
